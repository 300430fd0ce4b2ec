// The exchange results that the library makes: of a read or a save of the platform layer, or of a status
// alone (the library's own steps, not installed).
#pragma once

#include "exchange/ExchangeResult.h"
#include "platform/Platform.h"

vokta::TExchangeResult ExchangeResultOf(const vokta::platform::FileResult& result);

// A result of `status` alone.
inline vokta::TExchangeResult ExchangeResultOf(vokta::TExchangeStatus status) {
  vokta::TExchangeResult result;
  result.status = status;
  return result;
}
