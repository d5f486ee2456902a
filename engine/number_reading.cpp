/*
 * Decides whether a column's numbers are all registration numbers: by explicit choice, or under
 * kByHeader by the header's meaning.
 */
#include "number_reading.h"

#include "header_names.h"

bool HeaderMakesRegistration(NumberReading reading, std::string_view header) {
  return reading == NumberReading::kByHeader && MeaningOfHeader(header).kind == HeaderKind::kRegistrationNumber;
}

bool ReadsAsRegistration(NumberReading reading, std::string_view header) {
  return reading == NumberReading::kRegistration || HeaderMakesRegistration(reading, header);
}
