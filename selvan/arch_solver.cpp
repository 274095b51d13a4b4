#include "arch_solver.h"
