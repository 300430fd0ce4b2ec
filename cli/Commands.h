// The four commands. Each takes the arguments after its name and returns the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

int RunFill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunAttributes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
