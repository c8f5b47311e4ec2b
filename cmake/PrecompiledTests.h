// The precompiled headers of the test executables: the libraries' and GoogleTest's.
#pragma GCC system_header

#include "cmake/Precompiled.h"

#include <gtest/gtest.h>
