/*
 * Each generating call is a coroutine that finishes with an empty optional, without reading its
 * arguments or awaiting anything.
 */
#include "llm/SystemModel.h"

namespace vorstel {

Task<std::optional<std::string>> SystemModel::respond(std::string, std::string) { co_return std::nullopt; }

Task<std::optional<LocalVoiceParse>> SystemModel::parseVoice(std::string, bool) { co_return std::nullopt; }

Task<std::optional<RawTurnReading>> SystemModel::readTurn(std::string, std::string) { co_return std::nullopt; }

}  // namespace vorstel
