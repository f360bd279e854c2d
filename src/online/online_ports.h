#pragma once
/// The implementations of the lower layers' ports that the network facade, the server
/// list and the local player's state answer: the gate of the current login, the login
/// chain's requests and the record of written movement for the network client; the
/// player's identity, the chosen server with its clock, and the connection state for the
/// platform services. The shell's wiring installs them.

namespace online {

/// Sets those ports on the network client's and the platform services' installed ports,
/// leaving their other ports as they are.
void InstallOnlinePorts();

}  // namespace online
