#pragma once

// Every component the engine provides, for scene builders that use many of them. Each lives in
// its own file pair under engine/core/components/.
#include "engine/core/components/Animator.h"
#include "engine/core/components/Button.h"
#include "engine/core/components/CanvasGroup.h"
#include "engine/core/components/Image.h"
#include "engine/core/components/ParticleBurst.h"
#include "engine/core/components/ScrollList.h"
#include "engine/core/components/Slider.h"
#include "engine/core/components/SoundSource.h"
#include "engine/core/components/Text.h"
#include "engine/core/components/TextInput.h"
#include "engine/core/components/Toggle.h"
