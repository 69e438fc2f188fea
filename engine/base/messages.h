// The engine's message table: string resources 1 to 11, English (United States). The one
// source of the texts: messages.rc builds the real string table from these macros, and the
// host tests give the simulated Windows the same table through kEngineMessages.
#pragma once

#define IDS_CONFIRM_CANCEL 1
#define IDS_NO_PALM_DESKTOP 2
#define IDS_NO_COMPATIBLE_DESKTOP 3
#define IDS_DATA_MISSING 4
#define IDS_CAPTION_SUFFIX 5
#define IDS_WELCOME_PREFIX 6
#define IDS_WELCOME_SUFFIX 7
#define IDS_INSTALL_FAILED 8
#define IDS_OVERWRITE_NEWER 9
#define IDS_DESTINATION_UNUSABLE 10
#define IDS_DESTINATION_TAKEN 11

#define IDS_CONFIRM_CANCEL_TEXT "Are you sure to cancel the installation?"
#define IDS_NO_PALM_DESKTOP_TEXT \
  "Tarnwick was unable to find Palm Desktop software from 3Com and will cancel the installation."
#define IDS_NO_COMPATIBLE_DESKTOP_TEXT                                                   \
  "Tarnwick could not detect a compatible Palm Desktop software configuration and will " \
  "cancel installation."
#define IDS_DATA_MISSING_TEXT "There is data missing. Installation will terminate."
// Appended to the project's title for every page's caption, hence the leading blank.
#define IDS_CAPTION_SUFFIX_TEXT " installation"
#define IDS_WELCOME_PREFIX_TEXT "Welcome to "
#define IDS_WELCOME_SUFFIX_TEXT "'s installation program!"
// "occured" is the text the users of earlier releases have seen; kept as it is.
#define IDS_INSTALL_FAILED_TEXT \
  "An error occured while trying to install the applications. Installation will terminate."
#define IDS_OVERWRITE_NEWER_TEXT                                                     \
  "The destination file already exists and it is newer than the file being copied. " \
  "Do you want to overwrite it?"
// The destination folder, checked before anything is written.
#define IDS_DESTINATION_UNUSABLE_TEXT                                               \
  "The destination folder cannot be used. Please enter the full path of a folder, " \
  "beginning with the letter of a drive that exists."
#define IDS_DESTINATION_TAKEN_TEXT                                                \
  "The destination folder holds the installation of another application. Please " \
  "uninstall that application first or choose another folder."

#ifndef RC_INVOKED
#include <cstdint>

namespace engine {

struct EngineMessage {
  uint32_t id;
  const char* text;
};

// The table in id order, for a simulated module's string table.
inline constexpr EngineMessage kEngineMessages[] = {
    {IDS_CONFIRM_CANCEL, IDS_CONFIRM_CANCEL_TEXT},
    {IDS_NO_PALM_DESKTOP, IDS_NO_PALM_DESKTOP_TEXT},
    {IDS_NO_COMPATIBLE_DESKTOP, IDS_NO_COMPATIBLE_DESKTOP_TEXT},
    {IDS_DATA_MISSING, IDS_DATA_MISSING_TEXT},
    {IDS_CAPTION_SUFFIX, IDS_CAPTION_SUFFIX_TEXT},
    {IDS_WELCOME_PREFIX, IDS_WELCOME_PREFIX_TEXT},
    {IDS_WELCOME_SUFFIX, IDS_WELCOME_SUFFIX_TEXT},
    {IDS_INSTALL_FAILED, IDS_INSTALL_FAILED_TEXT},
    {IDS_OVERWRITE_NEWER, IDS_OVERWRITE_NEWER_TEXT},
    {IDS_DESTINATION_UNUSABLE, IDS_DESTINATION_UNUSABLE_TEXT},
    {IDS_DESTINATION_TAKEN, IDS_DESTINATION_TAKEN_TEXT},
};

}  // namespace engine
#endif
