#pragma once

namespace Engine {

/// The standard easing functions (Penner's set). Each maps linear progress 0..1 to eased
/// progress, 0 at 0 and 1 at 1; Back and Elastic leave 0..1 on the way.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// What a tween uses unless told otherwise: the common value-animation packages default to a
/// quadratic ease-out, and the game's timings were tuned against that.
inline constexpr Ease DefaultEase = Ease::OutQuad;

/// Eased progress for linear progress `t`; `t` is clamped to 0..1, and the ends are exact.
float Evaluate(Ease ease, float t);

}  // namespace Engine
