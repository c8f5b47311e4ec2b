#pragma once

/// Registers the framework's view types (BGView, PopUpsOK, PopUpsOKNO, WaitingBlockView) with
/// the template registry and the binder's type registry. Safe to call more than once.
void RegisterViewComponents();
