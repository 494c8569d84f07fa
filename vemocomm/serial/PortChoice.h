// Which serial port the field book hangs on. The choice is one byte in
// "SelectCOM.INI" in the user's configuration folder: 0 for COM1, 1 for COM2.
// COM1 and COM2 stand for device paths set in the program's profile
// ("Serial Port" section of Vemocomm.ini) or by the environment variables
// VEMO_COM1 and VEMO_COM2, by default /dev/ttyS0 and /dev/ttyS1.
#pragma once

#include <string>

namespace vemo::comm {

// The full path of "SelectCOM.INI".
std::string PortChoiceFile();

// The stored choice, 0 (COM1) or 1 (COM2). A missing file is created holding
// 0; an empty file or any other byte means COM1. writeError receives a
// message when the missing file could not be created (the choice is still 0).
int ReadPortChoice(std::string* writeError = nullptr);
// Stores the choice (0 or 1) as the file's single byte, replacing the file
// whole. False with a message naming the file when it cannot be written.
bool WritePortChoice(int choice, std::string* error);

// Port number 1 or 2 for a stored choice.
inline int PortNumberOf(int choice) {
    return choice == 1 ? 2 : 1;
}

// The device path of port 1 (COM1) or 2 (COM2).
std::string PortDevice(int portNumber);
// The line speed in bits per second ("Baud Rate", default 9600). A stored
// rate the port cannot run at reads as 9600, and the user is told once.
int PortBaudRate();

}  // namespace vemo::comm
