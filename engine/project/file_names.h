// Which names the engine writes files and folders under. The names come from outside (the
// project file, Palm Desktop's users.dat) and are joined to a folder the engine chose; a name
// that Windows reads as more than one name in that folder would put the file somewhere else:
// a separator or a drive leaves the folder, ".." climbs out of it, a device name writes to the
// device, and Windows drops trailing dots and blanks (so ". ." is "..", and "a." is "a").
#pragma once

namespace engine {

// One name inside a folder, as Windows keeps it: not empty; no '\', '/' or ':'; no control
// character and none of * ? " < > |, which no Windows name holds; no trailing dot or blank;
// and no device (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, also with the superscripts 1 to 3,
// CONIN$, CONOUT$), in any case, also with an extension ("NUL.txt") or blanks before it.
bool IsPlainName(const char* name);

// A folder below another one: empty (the folder itself), or plain names joined by single
// backslashes ("Docs", "Docs\Manual"). So no leading, trailing or doubled backslash: no root,
// no drive, no "..", and no empty part.
bool IsSubFolderPath(const char* path);

}  // namespace engine
