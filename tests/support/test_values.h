#pragma once

#include "core/convert/dates.h"
#include "core/net/form.h"

#include <QStringList>

#include <string_view>

namespace ovira::test {

// A time stamp as the day count the reply readers give; the stamp must be one they read.
inline double at(const char* stamp)
{
    return *parseDateTime(std::string_view(stamp));
}

// The names of a form's fields, in the order they are sent.
inline QStringList names(const FormFields& form)
{
    QStringList out;
    for (const FormField& field : form.items())
        out << field.first;
    return out;
}

} // namespace ovira::test
