#include "arch_formulas.h"
