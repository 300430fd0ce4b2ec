#include "cli/ProcessEnd.h"

#include <utility>
#include <vector>

namespace {

bool g_leaving = false;

// Never destroyed, so that what it holds stays reachable, not leaked, until the system takes it back.
std::vector<std::shared_ptr<void>>& Kept() {
  static auto* kept = new std::vector<std::shared_ptr<void>>;
  return *kept;
}

}  // namespace

void LeaveObjectsToProcessEnd() {
  g_leaving = true;
}

namespace process_end {
void Keep(std::shared_ptr<void> object) {
  if (g_leaving) Kept().push_back(std::move(object));
}
}  // namespace process_end
