/*
 * Builds the text that reports a line over the cap.
 */
#include "net/LineSplitter.h"

namespace net {

std::string TooLongReason(std::size_t maxLine) { return "a line longer than " + std::to_string(maxLine) + " bytes"; }

}  // namespace net
