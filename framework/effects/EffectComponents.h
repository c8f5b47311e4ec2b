#pragma once

/// Registers VorelTransformEffect and TypingEffect with the template registry, so view templates
/// can hold them. Safe to call more than once.
void RegisterEffectComponents();
