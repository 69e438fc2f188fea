/*
 * Holds the tool's help texts as constant strings: a general overview for the whole command line
 * and one text per command, handed out by CommandHelp. Some texts share a paragraph: the
 * data-entry rules are appended after a blank line to both the build and the check help, and the
 * note on reading installers is appended directly to the list, extract and verify help. Those
 * joined texts are built once, on the first call, into function-local statics, so every pointer
 * CommandHelp returns stays valid for the rest of the program. A command the table does not know
 * yields nullptr, and the caller decides how to report it.
 */
#include "tools/pack/help_text.h"

namespace pack {

namespace {

// Shared by build and check, so both commands number their DATA arguments by the same rule. Worked
// example: the arguments a 3=x b give a entry 2 (none given yet), x entry 3 and b entry 4 (the
// number after the highest so far).
constexpr const char kDataHelp[] =
    "Data entries (build --project and check): each DATA is N=PATH, entry N (decimal, 2 or\n"
    "more), or a bare PATH, which takes the number after the highest given so far (2 when none\n"
    "was), so bare paths alone are entries 2, 3, ... in the order given. Write ./N=NAME for a\n"
    "file whose name looks like N=PATH. MANIFEST is a text file, conventionally 'entries'\n"
    "beside the project file, with one N=PATH a line, PATH relative to the manifest's directory\n"
    "unless absolute; blank lines and lines starting with '#' are ignored. The manifest's\n"
    "entries come before the DATA arguments. Every number from 2 to the highest must be\n"
    "given, and none twice.\n";

// Ends in a newline, and CommandHelp adds one more before the data-entry text, so a blank line
// separates the two paragraphs.
constexpr const char kBuildHelp[] =
    "usage: tarnwick-pack build RECIPE [--launcher FILE] [--engine FILE] [--force]\n"
    "                           [--attributes HEX] -o OUT\n"
    "       tarnwick-pack build --project FILE [--entries MANIFEST] [--launcher FILE]\n"
    "                           [--engine FILE] [--force] [--attributes HEX] -o OUT [DATA...]\n"
    "\n"
    "Writes an installer: a copy of the launcher with a package appended, entry 0 the engine\n"
    "(extracted as tarnwick.exe), entry 1 the project file (00000001), entries 2.. the data\n"
    "files (00000002, ...).\n"
    "From a RECIPE (TOML, files named by their paths) the tool numbers the entries and writes\n"
    "the project files, the sub-projects of the components included; every fault in the\n"
    "recipe is reported as FILE:LINE:COLUMN. With --project the project file is packed as it\n"
    "is, its data entries given by --entries and DATA (see below).\n"
    "Either way the project is checked as 'check' does first. Nothing is built when the engine\n"
    "would refuse the project or when a reference points at nothing (an entry, folder or file\n"
    "that is not there); other warnings are printed and do not stop the build.\n"
    "  --launcher FILE    the launcher image, which must carry exactly one empty package\n"
    "                     locator; by default launcher.exe beside this tool, else the win32\n"
    "                     build's (build/win32/bin beside build/host/bin/tarnwick-pack)\n"
    "  --engine FILE      the installation engine; by default tarnwick.exe, found the same way\n"
    "  --project FILE     the project file\n"
    "  --entries MANIFEST the data entries, one N=PATH a line\n"
    "  --force            build even when the check finds the project wanting\n"
    "  --attributes HEX   Windows file attributes of every entry (default 20, archive)\n"
    "  -o, --output OUT   the installer; replaced only once it is complete\n"
    "Each entry carries its file's creation (birth time, or last write where the file system\n"
    "keeps none), last access and last write times; written project files carry the recipe's.\n"
    "If SOURCE_DATE_EPOCH is set (decimal seconds since 1970), that time is given to all three\n"
    "times of every entry, so the same inputs give the same installer byte for byte.\n";

// Also ends in a newline and is joined to the data-entry text the same way as the build help; its
// last line gives the exit status the check command reports.
constexpr const char kCheckHelp[] =
    "usage: tarnwick-pack check PROJECT [--entries MANIFEST] [DATA...]\n"
    "       tarnwick-pack check RECIPE\n"
    "\n"
    "A RECIPE (a .toml file) is read and laid out as build does, its faults reported as\n"
    "FILE:LINE:COLUMN, and the project files it gives are checked as below.\n"
    "Loads PROJECT and its sub-projects with the engine's own loader, as the engine would find\n"
    "them in its extraction folder, and reports where and why the engine would refuse it (also\n"
    "a file or folder name that would leave its folder: a directory part, \"..\", a drive, a\n"
    "device, a trailing dot or blank). Then it warns of what the engine does not check: entry\n"
    "numbers not in the package, folder indexes and EULA or Readme references that name\n"
    "nothing, copy modes outside 0..3, names of 259 characters (perhaps cut), a Readme outside\n"
    "the Application section, an empty licence file, data entries no project file names, a\n"
    "[Palm] File0 (never read: handheld files start at File1), keys after a gap that ends a\n"
    "list (never read), and a conduit or self-registering file that is not a 32-bit Windows\n"
    "library, or one to be self-registered that exports no DllRegisterServer.\n"
    "Exit status 0 when the engine would load the project, 1 when it would refuse it.\n";

// Returned as it stands, with nothing appended.
constexpr const char kConvertHelp[] =
    "usage: tarnwick-pack convert PROJECT [--entries MANIFEST] -o RECIPE\n"
    "\n"
    "Writes a recipe that builds the same project: PROJECT and its sub-projects are loaded\n"
    "with the engine's loader, each component becomes a [[component]] table, and each entry\n"
    "number becomes the path of its file, relative to the recipe's folder. The paths come from\n"
    "MANIFEST; without one, a component's project file is looked for beside the file that\n"
    "lists it under the component's source name, and a data file under its installed name.\n";

// Returned directly by the first test in CommandHelp, before any of the joined texts is built.
constexpr const char kInitHelp[] =
    "usage: tarnwick-pack init DIR [-o RECIPE] [--force]\n"
    "\n"
    "Writes a commented starter recipe for the files in DIR and its sub-folders (hidden ones\n"
    "left out), DIR/recipe.toml unless -o names another; an existing file is replaced only\n"
    "with --force. .prc, .pdb and .pqa files are handheld files; readme*.txt (or read me*.txt)\n"
    "is the read-me and license*.txt, licence*.txt or eula*.txt the licence, in any case; a\n"
    "32-bit library exporting DllRegisterServer is a shared, self-registering System file;\n"
    "every other file is an Application file in its own sub-folder. The title is the folder's\n"
    "name. The recipe builds as it stands; its comments say what to edit.\n";

// Returned as it stands; its options apply only to the plan command.
constexpr const char kPlanHelp[] =
    "usage: tarnwick-pack plan INSTALLER [options]\n"
    "       tarnwick-pack plan RECIPE [--engine FILE] [options]\n"
    "       tarnwick-pack plan PROJECT [--entries MANIFEST] [--engine FILE] [options] [DATA...]\n"
    "\n"
    "Runs the engine's own code on a simulated Windows (C:\\WINDOWS, C:\\Program Files, the\n"
    "Programs folder, Palm Desktop in C:\\Palm with one HotSync user) and prints the pages as a\n"
    "person taking the defaults sees and works them, everything the installation makes, the\n"
    "uninstall script, and what the uninstall from the Uninstall entry removes and leaves.\n"
    "A RECIPE or PROJECT is packed with the engine of --engine (found as build finds it).\n"
    "  --machine FILE       the Palm Desktop as palm_setup.exe reads it: directory=,\n"
    "                       hotsync=, user=ID,NAME,FOLDER lines\n"
    "  --wine USER          Windows laid out as Wine makes a prefix for USER: C:\\windows,\n"
    "                       C:\\windows\\system32, the Programs folder below C:\\users\\USER\n"
    "  --destination PATH   typed on the Destination page instead of the default folder\n"
    "  --users A,B          the HotSync users chosen instead of every usable one\n"
    "  --components A,B     the components chosen instead of the preselected ones\n"
    "Exit status 1 when the installer does not unpack, the engine refuses the project, a\n"
    "choice names nothing on its page, or the run does not get through.\n";

// Joined with no separator, so the reader note follows this text's last line as a second paragraph
// with no blank line between them.
constexpr const char kListHelp[] =
    "usage: tarnwick-pack list INSTALLER\n"
    "\n"
    "Prints each entry: index, extraction name, attributes, the three times (UTC), stored\n"
    "(compressed) and decoded size.\n";

// Joined to the reader note in the same way as the list help.
constexpr const char kExtractHelp[] =
    "usage: tarnwick-pack extract INSTALLER DIR\n"
    "\n"
    "Writes every entry into DIR (created if missing) under its extraction name, with its last\n"
    "access and last write times; a read-only entry loses its write permissions. Nothing is\n"
    "written unless the whole package is readable.\n";

// Joined to the reader note in the same way as the list help.
constexpr const char kVerifyHelp[] =
    "usage: tarnwick-pack verify INSTALLER\n"
    "\n"
    "Decodes every entry and reports whatever would make the launcher refuse the installer.\n";

// Describes behaviour shared by the three installer readers, so it is written once and appended to
// each of their help texts.
constexpr const char kReaderNote[] =
    "list, extract and verify read only regular files and refuse one of 4 GiB or more (offsets\n"
    "in the package are 32-bit) before reading it; they read the installer in pieces and\n"
    "decode as a stream, in buffers of about 200 KB whatever its size.\n";

}  // namespace

// Lies outside the unnamed namespace and is declared extern in the header included above. A const
// array at namespace scope would otherwise have internal linkage, so that declaration is what lets
// other files use this text.
const char kOverviewHelp[] =
    "usage: tarnwick-pack COMMAND ...\n"
    "\n"
    "  init DIR [-o RECIPE]                 a starter recipe for the files in a folder\n"
    "  build RECIPE -o OUT                  an installer from a recipe\n"
    "  build --project FILE [--entries MANIFEST] -o OUT [DATA...]\n"
    "                                       an installer from a project file\n"
    "  check PROJECT [--entries MANIFEST] [DATA...]\n"
    "                                       what the engine would make of a project file\n"
    "  check RECIPE                         the same of a recipe\n"
    "  convert PROJECT [--entries MANIFEST] -o RECIPE\n"
    "                                       a recipe from a project file\n"
    "  plan INSTALLER|RECIPE|PROJECT        a dry run: pages, files, keys, the uninstall\n"
    "  list INSTALLER                       the entries of an installer\n"
    "  extract INSTALLER DIR                the entries, as the launcher extracts them\n"
    "  verify INSTALLER                     what the launcher would refuse\n"
    "  --version                            the tool's version\n"
    "\n"
    "'tarnwick-pack COMMAND --help' tells more of each command.\n"
    "exit status: 0 done (check: the engine would load the project), 1 an input is\n"
    "unreadable or invalid (check: the engine would refuse the project), 2 wrong command\n"
    "line.\n";

// Matches the command name exactly and by case, so "Build" or "help" yields nullptr.
const char* CommandHelp(const std::string& command) {
  if (command == "init") return kInitHelp;
  // These statics are initialised once, the first time control reaches them, and language rules
  // make that initialisation thread-safe. Each c_str() therefore points into a string that lives
  // until the program exits.
  static const std::string build = std::string(kBuildHelp) + "\n" + kDataHelp;
  static const std::string check = std::string(kCheckHelp) + "\n" + kDataHelp;
  static const std::string list = std::string(kListHelp) + kReaderNote;
  static const std::string extract = std::string(kExtractHelp) + kReaderNote;
  static const std::string verify = std::string(kVerifyHelp) + kReaderNote;
  // Rebuilt on every call, but it holds only pointers to the statics above, so the returned text
  // outlives this array.
  const std::pair<const char*, const std::string*> commands[] = {{"build", &build},
                                                                 {"check", &check},
                                                                 {"list", &list},
                                                                 {"extract", &extract},
                                                                 {"verify", &verify}};
  // Reached only after the statics above exist, so the first call for convert or plan also builds
  // all five joined texts.
  if (command == "convert") return kConvertHelp;
  if (command == "plan") return kPlanHelp;
  // A linear search through the joined texts. For example, "verify" returns the verify help
  // followed directly by the reader note.
  for (const auto& [name, text] : commands) {
    if (command == name) return text->c_str();
  }
  // Any name matched neither by the direct tests nor by the table ends up here.
  return nullptr;
}

}  // namespace pack
