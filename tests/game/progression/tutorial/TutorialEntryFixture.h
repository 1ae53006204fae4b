// The tutorial entry's tests share the outreach links' world: in-memory preferences, the string
// table of data/, recorded services and a sound service on the recording audio backend.
#pragma once
#include "../outreach/OutreachFixture.h"

namespace tutorialentry {

using namespace engine;
using EntryWorld = outreachtest::OutreachWorld;

}  // namespace tutorialentry
