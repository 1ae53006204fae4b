// The fixed addresses the outreach links open: the game's and its maker's store pages, the
// social network's page prefix, the cross-promotion host and the support mail address.
#pragma once

namespace game::outreach {

inline constexpr const char* kOwnStorePage = "https://store.marrowfell.example/app/marrowfell";
inline constexpr const char* kOtherProductStorePage = "https://store.marrowfell.example/app/marrowfell-arena";
inline constexpr const char* kSocialPagePrefix = "https://www.facebook.com/";
inline constexpr const char* kCrossPromoHost = "https://promo.marrowfell.example";
inline constexpr const char* kSupportMail = "support@marrowfell.example";

}  // namespace game::outreach
