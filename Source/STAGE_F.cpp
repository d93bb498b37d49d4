/*
 * Names the scene state for trace lines; no state and any value outside the enum both give "null".
 */
#include "Source/STAGE_F.h"

std::string toText(std::optional<STAGE_F> state) {
    if (!state) return "null";
    switch (*state) {
        case STAGE_F::LOADING:
            return "LOADING";
        case STAGE_F::LOADING_OK:
            return "LOADING_OK";
        case STAGE_F::MOVIE:
            return "MOVIE";
        case STAGE_F::STOP:
            return "STOP";
        case STAGE_F::END:
            return "END";
    }
    return "null";
}
