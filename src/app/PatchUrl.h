#pragma once
// Patch URLs: "fenzmidi:...name=<name>___patch=<percent-escaped program coding text>". The name
// is offered to the save page as it stands in the URL; the patch text is outside input and goes
// through the capped decoder before the rack reads it.

#include <optional>
#include <string>
#include <string_view>

namespace fenz {

struct PatchUrl {
  std::string name;         // between "name=" and "___patch=", escapes kept; empty when misplaced
  std::string programText;  // the decoded program coding text
};

// None when the URL carries no patch ("___patch=" or "name=" missing) or its text does not decode.
std::optional<PatchUrl> parsePatchUrl(std::string_view absoluteUrl);

}  // namespace fenz
