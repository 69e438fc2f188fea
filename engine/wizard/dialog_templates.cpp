// The wizard's dialogs, control by control in template order (also the tab order).
//
// All push buttons and list and edit controls take part in tabbing; statics with text start
// a group and are left-aligned unless centred. The Completing page's Exit and Back exist but
// are hidden from the start: that page never offers them, and Escape still sends Exit.
//
// Every text has room for itself whatever font the system gives "MS Sans Serif": the Users
// page's sub-heading has two lines, and the Destination page's field label a third of the page.
//
// The Welcome page's order once also held a warning text and a warning line between the
// sub-heading and the information text and after the separator. Nothing gives them an id, a
// text or a place, and no page ever shows them, so they are not part of the dialog.
#include "engine/wizard/dialog_templates.h"

namespace engine {

namespace {

using platform::ControlTemplate;
using platform::DialogRect;
using platform::DialogTemplate;

constexpr uint32_t kShown = platform::kWsChild | platform::kWsVisible;
constexpr uint32_t kHidden = platform::kWsChild;

constexpr ControlTemplate Button(int id, const char* text, DialogRect rect, uint32_t extra = 0,
                                 uint32_t visibility = kShown) {
  return {id, platform::kButtonClass, text, 0, rect, visibility | platform::kWsTabStop | extra};
}

constexpr ControlTemplate Text(int id, const char* text, DialogRect rect,
                               uint32_t alignment = platform::kSsLeft) {
  return {id, platform::kStaticClass, text, 0, rect, kShown | platform::kWsGroup | alignment};
}

constexpr ControlTemplate Exit(uint32_t visibility = kShown) {
  return Button(IDC_EXIT, "E&xit", {7, 178, 50, 14}, platform::kBsPushButton, visibility);
}

constexpr ControlTemplate Next(const char* text = "&Next >") {
  return Button(IDC_NEXT, text, {261, 178, 50, 14}, platform::kBsDefPushButton);
}

constexpr ControlTemplate Back(const char* text = "< &Back", uint32_t visibility = kShown) {
  return Button(IDC_BACK, text, {208, 178, 50, 14}, platform::kBsPushButton, visibility);
}

constexpr ControlTemplate PageIcon() {
  return {platform::kNoControlId, platform::kStaticClass,    "", IDI_PAGE,
          {15, 13, 20, 20},       kShown | platform::kSsIcon};
}

constexpr ControlTemplate Heading(const char* text, DialogRect rect = {46, 13, 265, 10}) {
  return Text(IDC_HEADING, text, rect);
}

constexpr ControlTemplate Separator(int16_t top = 171) {
  return {platform::kNoControlId,
          platform::kStaticClass,
          "",
          0,
          {7, top, 304, 2},
          kShown | platform::kSsBlackFrame | platform::kSsSunken};
}

constexpr ControlTemplate List(int id, DialogRect rect, uint32_t extra) {
  return {id,
          platform::kListBoxClass,
          "",
          0,
          rect,
          kShown | platform::kWsTabStop | platform::kWsBorder | platform::kWsVscroll |
              platform::kLbsMultipleSel | platform::kLbsNotify | extra};
}

constexpr ControlTemplate Edit(int id, DialogRect rect, uint32_t extra) {
  return {id,   platform::kEditClass,
          "",   0,
          rect, kShown | platform::kWsTabStop | platform::kWsBorder | extra};
}

constexpr ControlTemplate kWelcome[] = {
    Next(),
    Back(),
    Button(IDC_INFO, "&Info", {142, 178, 50, 14}),
    Exit(),
    Text(platform::kNoControlId,
         "You do not need any computer knowledge to install software on your Palm Pilot. Just "
         "follow the instructions and we will be done in less than five minutes!",
         {7, 50, 304, 20}),
    Heading("Welcome to Orvane installation program."),
    PageIcon(),
    Text(IDC_WELCOME_NOTE,
         "At any time you can click the \"Exit\" button to cancel the installation.",
         {7, 72, 304, 13}),
    Text(IDC_SUBHEADING,
         "In a few short steps we are about to install the software into your Palm Pilot.",
         {46, 24, 265, 11}),
    Text(IDC_INFO_TEXT,
         "If you want to learn more about the application to be installed, click on the "
         "\"Info\" button. Another program will launch, which will display the program "
         "documentation. When done, press ALT-TAB to return back here.",
         {7, 87, 304, 27}),
    Separator(169),
};

constexpr ControlTemplate kLicence[] = {
    Exit(),
    Next("Next >"),
    Back("< Back"),
    Edit(IDC_LICENCE_TEXT, {7, 47, 304, 105},
         platform::kEsMultiline | platform::kEsReadOnly | platform::kEsAutoVscroll |
             platform::kWsVscroll),
    Button(IDC_ACCEPT, "I &Accept", {261, 153, 50, 14}),
    Heading("Sign The License Agreement"),
    PageIcon(),
    Text(IDC_SUBHEADING, "You must read and accept the license agreement in order to continue.",
         {46, 24, 265, 11}),
    Separator(),
};

constexpr ControlTemplate kUsers[] = {
    Exit(),
    Text(platform::kNoControlId,
         "Please select to which accounts to install the software by clicking on them. The "
         "highlited names will have the product installed.",
         {7, 42, 304, 29}),
    Next(),
    Back(),
    Heading("To which user to install?"),
    PageIcon(),
    Text(IDC_SUBHEADING,
         "It looks like several people are using the computer to synchronize with Palm Pilot.",
         {46, 24, 265, 16}),
    List(IDC_USER_LIST, {7, 76, 304, 75}, 0),
    Button(IDC_SELECT_ALL, "Select All", {261, 152, 50, 14}, platform::kWsDisabled),
    Separator(),
    Button(IDC_CLEAR_ALL, "Clear All", {208, 152, 50, 14}, platform::kWsDisabled),
};

constexpr ControlTemplate kCompleting[] = {
    Exit(kHidden),
    Text(platform::kNoControlId, "Congratulations!", {7, 62, 304, 8}, platform::kSsCenter),
    Next(),
    Back("< &Back", kHidden),
    Heading("Completing installation"),
    PageIcon(),
    Text(IDC_SUBHEADING, "You are now only a  HotSync away from having it!", {46, 24, 265, 12}),
    Separator(),
    Text(platform::kNoControlId,
         "The files were sucessfuly prepared for uploading.\n\nPut your Pilot in the cradle and "
         "press its button to complete the installation.",
         {7, 100, 304, 29}, platform::kSsCenter),
    {IDC_PROGRESS,
     platform::kProgressClass,
     "Progress2",
     0,
     {7, 73, 304, 10},
     kShown | platform::kWsBorder},
};

constexpr ControlTemplate kComponents[] = {
    PageIcon(),
    Heading("Select the components to install by highlighting the appropriate items in the list "
            "below:",
            {46, 13, 215, 22}),
    List(IDC_COMPONENT_LIST, {46, 46, 212, 101}, platform::kLbsNoIntegralHeight),
    Exit(),
    Back(),
    Next(),
    Separator(),
};

constexpr ControlTemplate kDestination[] = {
    PageIcon(),
    Heading("The PC-based application files will be installed in the following folder.\n\nTo "
            "install into a different folder, click Browse, and select another folder.",
            {46, 13, 237, 63}),
    Exit(),
    Back(),
    Next(),
    Separator(),
    Button(IDC_BROWSE, "B&rowse...", {261, 145, 50, 14}),
    Edit(IDC_DESTINATION, {7, 146, 242, 14}, platform::kEsAutoHscroll),
    Text(platform::kNoControlId, "Destination Folder:", {7, 137, 120, 8}),
};

constexpr uint32_t kPageStyle =
    platform::kWsPopup | platform::kWsCaption | platform::kDsModalFrame | platform::kDsSetFont;

template <size_t N>
constexpr DialogTemplate Page(uint32_t id, const char* caption,
                              const ControlTemplate (&controls)[N], uint32_t extraStyle = 0) {
  return {id, kPageStyle | extraStyle, caption, 8, "MS Sans Serif", {0, 0, 318, 199}, controls, N};
}

constexpr DialogTemplate kDialogs[] = {
    Page(IDD_WELCOME, "Welcome", kWelcome),
    // The close box acts as Exit.
    Page(IDD_LICENCE, "", kLicence, platform::kWsSysMenu),
    Page(IDD_USERS, "", kUsers),
    Page(IDD_COMPLETING, "", kCompleting),
    Page(IDD_COMPONENTS, "", kComponents),
    Page(IDD_DESTINATION, "Choose Destination Location", kDestination),
};

}  // namespace

std::span<const DialogTemplate> WizardDialogs() { return kDialogs; }

}  // namespace engine
