/*
 * Keeps the choice between two serial ports in a one-byte file, and turns a port number into a
 * device path and supplies the line speed. ReadPortChoice and WritePortChoice work on the same
 * file; device and speed come from the link profile, with an environment variable going before it
 * for the device.
 */
#include "vemocomm/serial/PortChoice.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/IniProfile.h"
#include "platform/OptionRules.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"
#include "platform/TextFile.h"
#include "vemocomm/core/CommGlobals.h"

namespace vemo::comm {

namespace {

using profile::kSerialPortSection;

CIniProfile LinkProfile() {
    return CIniProfile(ConfigFolder() + "Vemocomm.ini");
}

}  // namespace

std::string PortChoiceFile() {
    return ConfigFolder() + "SelectCOM.INI";
}

int ReadPortChoice(std::string* writeError) {
    const std::string path = PortChoiceFile();
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        // A file that cannot be opened counts as missing and is written with choice 0; a failed
        // write is only reported, and the result stays 0.
        std::string error;
        if (!WritePortChoice(0, &error) && writeError) *writeError = error;
        return 0;
    }
    char byte = 0;
    const bool read = ::read(fd, &byte, 1) == 1;
    ::close(fd);
    // The byte's value counts, not a digit: the character 1 is 0x31 and reads as 0.
    return read && byte == 1 ? 1 : 0;
}

bool WritePortChoice(int choice, std::string* error) {
    const std::string path = PortChoiceFile();
    const char byte = choice == 1 ? 1 : 0;
    // Replaced the way every file of the suite is: a temporary file of the
    // writer's own, put in place only when whole.
    CTextWriter out;
    out.TakeTextAsGiven();
    if (out.Open(path, TextEncoding::Utf8, false)) out.WriteRaw(std::string_view(&byte, 1));
    if (out.IsOpen() && out.Close()) return true;
    if (error) *error = "写文件:" + path + "出错！" + std::strerror(out.Error());
    return false;
}

std::string PortDevice(int portNumber) {
    const char* variable = portNumber == 2 ? "VEMO_COM2" : "VEMO_COM1";
    // A variable that is set but empty counts as unset, so the profile and then the default path
    // decide.
    if (const char* value = std::getenv(variable); value && *value) return value;
    return LinkProfile().GetProfileString(kSerialPortSection, portNumber == 2 ? "COM2" : "COM1",
                                          portNumber == 2 ? "/dev/ttyS1" : "/dev/ttyS0");
}

int PortBaudRate() {
    const CIniProfile profile = LinkProfile();
    COptionReader reader(profile);
    const int baud = reader.Whole(kSerialPortSection, "Baud Rate");
    reader.TellIgnored(kCommTitle);
    return baud;
}

}  // namespace vemo::comm
