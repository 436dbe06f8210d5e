#pragma once

namespace ovira::bench {

// One bench of the bench program: the name it is run by and its own main.
struct Bench {
    const char* name;
    int (*run)(int argc, char** argv);
    const Bench* next;
};

// Every bench of the program, the last registered first.
inline const Bench*& registeredBenches()
{
    static const Bench* first = nullptr;
    return first;
}

// Made at namespace scope in each bench's file, so the bench is in the program's list before main starts.
struct Registration {
    Bench bench;

    Registration(const char* name, int (*run)(int, char**)) : bench{name, run, registeredBenches()}
    {
        registeredBenches() = &bench;
    }
};

} // namespace ovira::bench
