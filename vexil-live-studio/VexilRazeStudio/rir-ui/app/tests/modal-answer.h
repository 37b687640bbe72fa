#pragma once
// Answers the next modal window of a type once it runs, as a user would.
#include <vex-modal-answer.h>

namespace apptest {

using vex::test::answerNextModal;

} // namespace apptest
