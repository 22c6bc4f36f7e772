// The level flow lives with the battle code; this name stays for the shell's includes.
#pragma once

#include "src/battle/LevelSceneManager.h"
