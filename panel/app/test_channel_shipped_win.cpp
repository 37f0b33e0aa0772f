// The shipped panel: no test channel, whatever the environment says.
#include "test_channel.h"

bool TestChannelWanted() { return false; }
