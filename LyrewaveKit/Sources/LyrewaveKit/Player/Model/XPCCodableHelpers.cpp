/*
 * Holds one encoder and one decoder, each built on first call; their date forms must match.
 */
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

namespace lyrewave::XPCCodableHelpers {

const JsonEncoder& encoder() {
    static const JsonEncoder shared{.dates = DateForm::iso8601};
    return shared;
}

const JsonDecoder& decoder() {
    static const JsonDecoder shared{.dates = DateForm::iso8601};
    return shared;
}

} // namespace lyrewave::XPCCodableHelpers
