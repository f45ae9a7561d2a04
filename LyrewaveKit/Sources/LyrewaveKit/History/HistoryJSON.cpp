/*
 * Writes instants with milliseconds and reads them with or without the fraction.
 */
#include "LyrewaveKit/History/HistoryJSON.h"

namespace lyrewave::HistoryJSON {

std::optional<std::string> string(Date date) {
    return ISO8601::format(date, ISO8601::Precision::milliseconds);
}

std::optional<Date> date(std::string_view text) {
    // Whole seconds are tried only when the form with milliseconds does not parse.
    return ISO8601::parse(text, ISO8601::Precision::milliseconds).or_else([&] {
        return ISO8601::parse(text, ISO8601::Precision::seconds);
    });
}

} // namespace lyrewave::HistoryJSON
