#pragma once
// Every timed action in one include.
#include "engine/core/Action.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
