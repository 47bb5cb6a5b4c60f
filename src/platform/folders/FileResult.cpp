/*
 * Builds the text of a FileError for a log line or alert: message() joins the words for the failed
 * step, the path as FenzPrintable gives it, and the reason.
 */
#include "platform/folders/FileResult.h"

#include "common/FenzText.h"

namespace fenz {

const char* fileStepName(FileStep step) {
  switch (step) {
    case FileStep::kName:
      return "use the name";
    case FileStep::kList:
      return "list";
    case FileStep::kOpen:
      return "open";
    case FileStep::kRead:
      return "read";
    case FileStep::kCreate:
      return "create";
    case FileStep::kWrite:
      return "write";
    case FileStep::kFlush:
      return "flush";
    case FileStep::kPlace:
      return "place";
    case FileStep::kMove:
      return "move";
    case FileStep::kRemove:
      return "remove";
    case FileStep::kCopy:
      return "copy";
  }
  // Reached only by a value that is none of the enumerators; the message then begins "cannot use".
  return "use";
}

std::string FileError::message() const {
  return std::string("cannot ") + fileStepName(step) + " " + FenzPrintable(path) + ": " + reason;
}

}  // namespace fenz
