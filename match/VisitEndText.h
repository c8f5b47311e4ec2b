#pragma once

#include "pool/VisitEnd.h"

#include <string>

/// The line that says why a visit ended ("Missed — no ball of yours went in"), in the player's
/// language; empty while the visit runs.
std::string VisitEndText(const BallPoolCore::VisitEnd& end);

/// The name a participant goes by on screen: the computer by the scoreboard's name for it.
std::string ParticipantName(int id);
