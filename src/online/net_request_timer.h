#pragma once
/// The manager under "GameManager/Managers" that holds the network's timed requests (the
/// reconnect login one second after it is asked for). Its delayed calls run in game time
/// and end with it.

#include "core/singleton/singleton.h"

class NetRequestTimer : public core::Singleton<NetRequestTimer> {};
