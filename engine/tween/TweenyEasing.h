#pragma once

// The one place tweeny is included: its headers use uint16_t without including <cstdint>.
#include <cstdint>

#include <tweeny/easing.h>
