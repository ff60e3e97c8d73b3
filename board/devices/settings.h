// The board's build settings.
#pragma once

// `cmake -DBOARD_LOG_INPUT=ON`: a debug-log line for every key and pointer report that reaches the board's protocols.
#ifndef BOARD_LOG_INPUT
#define BOARD_LOG_INPUT 0
#endif
inline constexpr bool kBoardLogInput = BOARD_LOG_INPUT;
