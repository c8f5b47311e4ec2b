#pragma once

// The sound table's row lives with the audio manager that plays it.
#include "data/ModelTable.h"
#include "framework/audio/AudioDataModel.h"
