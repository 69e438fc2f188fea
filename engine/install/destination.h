// Whether the root project's application folder can take the installation, asked before
// anything is written: a folder that fails only once the handheld files were staged would
// leave the users a HotSync of an application they were told was not installed.
#pragma once

namespace engine {

enum class DestinationCheck {
  kUsable,
  // Not a full path (a relative one lies wherever the installer was started), spelled
  // otherwise than Windows reads it (trailing blanks or dots, '/', "." or ".."), too long,
  // on a drive that does not exist, with a file in the way, or where no file can be made.
  kUnusable,
  // The folder holds another product's uninstall script (or another file of its name): the
  // installation would replace it, and that product could never be removed.
  kAnotherProduct,
};

DestinationCheck CheckDestination();

}  // namespace engine
