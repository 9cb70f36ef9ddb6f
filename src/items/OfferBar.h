// Marks the bar the shop's offers stand on. It carries no state and does nothing by itself.
#pragma once

#include "engine/Component.h"

namespace Lyren {

class OfferBar : public eng::Component {};

}  // namespace Lyren
