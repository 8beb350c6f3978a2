/*
 * Joins a tyre size's three whole numbers into one text, without padding.
 */
#include "speedometer/ResultFigures.h"

namespace speedometer {

std::string SizeText(const TyreSizeFigures& size) {
    return std::to_string(size.width) + "/" + std::to_string(size.aspect) + "-" + std::to_string(size.rim);
}

}  // namespace speedometer
