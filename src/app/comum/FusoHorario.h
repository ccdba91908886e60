#pragma once
// The process's time zone, read once. With TZ unset the C library looks at /etc/localtime
// again at every conversion between local and universal time (a file-system call per date
// read from the database: 150000 for a year of advances). Pointing TZ at that same file, as
// both programs do at start-up, gives the same zone and the same times, read once.

namespace vardel
{

class FusoHorario
{
public:
    // Sets TZ to ":/etc/localtime" when TZ is unset and that file exists; a TZ chosen by the
    // user (even empty) is left as it is.
    static void fixa();
};

} // namespace vardel
