// Solid lines of an answer formatted straight into the bytes of the answer file: the fill job's way to send
// many solids without a text per line and without encoding each of them (TJGdataInternals::PutEncoded joins
// them to the answer). The solids follow the rules of S_Solid3 and S_Solid4, and their lines are those the
// command buffer would hold, as ASCII: their numbers are, as long as the decimal separator is (Possible).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>

#include "exchange/Acceptance.h"
#include "exchange/CommandLine.h"

class TEncodedSolids {
 public:
  // Whether solids can be formatted so here: the locale's decimal separator is ASCII.
  static bool Possible() { return vokta::platform::DecimalSeparator() < 0x80; }

  // The lines S_Solid3 and S_Solid4 of the model would queue.
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    acceptance::SendSolid3(x1, y1, x2, y2, x3, y3, [this](std::initializer_list<double> c) { Put(c); });
  }
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    acceptance::SendSolid4(x1, y1, x2, y2, x3, y3, x4, y4,
                           [this](std::initializer_list<double> c) { Put(c); });
  }

 private:
  void Put(std::initializer_list<double> corners) {
    if (failed_) return;
    try {
      // A run starts with the room the last one took, so that it is not copied as it grows.
      if (bytes_.empty()) bytes_.reserve(lastRun_);
      BasicCommandLine<char>(bytes_, "sl", separator_).Nums(corners);
      bytes_ += "\r\n";
      ++lines_;
    } catch (const std::bad_alloc&) {
      failed_ = true;
      std::string().swap(bytes_);
    }
  }

  std::string bytes_;
  int32_t lines_ = 0;
  size_t lastRun_ = 0;   // the bytes of the run taken last
  bool failed_ = false;  // memory ran out: the lines are gone, and the answer goes when they join it
  char separator_ = static_cast<char>(vokta::platform::DecimalSeparator());
  friend struct TJGdataInternals;
};
