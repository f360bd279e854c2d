#include "platform/device/device_grade_port.h"

#include "platform/device/phone_native_util.h"

std::string DeviceGradePort::GetDeviceGrade() { return PhoneNativeUtil::GetPhoneGraduation(); }
