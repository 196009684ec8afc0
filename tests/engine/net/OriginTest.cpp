// Origins decide what a request's headers and cookies may reach: two spellings of one must
// compare equal, and anything that names no host has none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/net/Origin.h"

namespace {

TEST(Origin, SpellingsOfOneOriginCompareEqualAndAddressesWithoutAHostHaveNone) {
  struct Case {
    const char* url;
    std::optional<std::string> origin;
  };
  for (const Case& c : std::vector<Case>{
           {"HTTP://Api.Pondro.TEST/mini/login?uuid=1", "http://api.pondro.test:80"},
           {"http://api.pondro.test:80", "http://api.pondro.test:80"},
           {"https://api.pondro.test/", "https://api.pondro.test:443"},
           {"https://api.pondro.test:8443/x#y", "https://api.pondro.test:8443"},
           {"http://[::1]:8080/", "http://[::1]:8080"},
           {"/mini/login", std::nullopt},
           {"file:///etc/passwd", std::nullopt},
           {"", std::nullopt},
       }) {
    SCOPED_TRACE(c.url);
    auto origin = eng::Origin::of(c.url);
    ASSERT_EQ(origin.has_value(), c.origin.has_value());
    if (origin) {
      EXPECT_EQ(origin->text(), *c.origin);
    }
  }
  EXPECT_EQ(eng::Origin::of("http://a.test/x"), eng::Origin::of("http://A.test:80/y"));
  EXPECT_NE(eng::Origin::of("http://a.test/"), eng::Origin::of("https://a.test/"));
  EXPECT_NE(eng::Origin::of("http://a.test/"), eng::Origin::of("http://a.test:8080/"));
  EXPECT_TRUE(eng::Origin::of("https://a.test/")->secure());
  EXPECT_FALSE(eng::Origin::of("http://a.test/")->secure());
}

}  // namespace
