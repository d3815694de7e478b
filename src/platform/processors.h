// How many processors this process may run on: the threads that share its work are sized by
// it. A process kept to some of the machine's processors (an affinity mask, a container's set)
// counts only those, so that it never starts more busy threads than it can run at once.
//
// A backend provides (its processors.cpp) the one function below.
#pragma once

namespace plat {

// At least 1.
int UsableProcessorCount();

}  // namespace plat
