#pragma once

// What the shell and the call gate in each web process (call_gate.cpp) say to each other.
//
// The gate numbers every page call it lets through in the call's fragment, which the kit never
// reads: "<address without its fragment>#<number>". Once the shell has answered that call, it
// sends the page the message CALL_ENDED with the number as its parameter (a GVariant "t"). An
// end that reaches a page whose process was replaced meanwhile may free the room of a newer
// call of the same number early: its lane then holds one call more until that call's own end.
// A call that the gate stops goes on with the short address "<STOPPED_PREFIX><reason>" in place
// of its own, which the shell answers with the reason's refusal text: neither a cancelled
// request (whose error message carries the whole address to the shell) nor the address itself
// crosses.
// The kit's bridge script marks its own calls with the fragment "#<mark>" (the kit's
// call_mark()), which the shell hands the gate as its initialisation data (a GVariant "s").

namespace shellkit::detail {

inline constexpr char CALL_ENDED[] = "shellkit-call-ended";

inline constexpr char STOPPED_PREFIX[] = "shellkit-ipc://call-gate/";

// Why the gate stopped a call, and the shell's refusal text for it.
struct StopReason {
  const char* name;
  const char* refusal;
};
inline constexpr StopReason TOO_LONG{"too-long", "the call's address is too long"};
inline constexpr StopReason REDIRECTED{"redirected", "a page call is never redirected"};
inline constexpr StopReason TOO_MANY{"too-many", "the page has too many unanswered calls"};
inline constexpr StopReason STOP_REASONS[] = {TOO_LONG, REDIRECTED, TOO_MANY};

// The web process extension's folder, beside the GUI layer's shared object.
inline constexpr char CALL_GATE_FOLDER[] = "web-process";

}  // namespace shellkit::detail
