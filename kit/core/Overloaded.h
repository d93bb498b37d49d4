#pragma once

namespace core {

// A visitor made of several lambdas, one per alternative of a variant:
// std::visit(core::Overloaded{[](const A&) {...}, [](const B&) {...}}, value).
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, which builds the fuzz targets).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace core
