#include "tools/server/IdentityNumber.h"

#include "sdk/services/TesmerSDK_IdCard.h"

// The server checks a number by the same rule as the game's dialog.
namespace identity {

bool valid18(std::string_view number) { return TesmerSDK_IdCard::CheckIDCard18(number); }

bool valid15(std::string_view number) { return TesmerSDK_IdCard::CheckIDCard15(number); }

bool valid(std::string_view number) { return TesmerSDK_IdCard::CheckIDCard(number); }

}  // namespace identity
