#pragma once
// The longest input a harness is given unless -max_len says otherwise: long
// enough for elements nested beyond the readers' limit of 256 levels, which
// takes at least 7 bytes a level ("<a>" and "</a>"). The including harness
// defines QOPEK_FUZZ_MAX_LEN first.

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static char s_szMaxLen[32];
    std::snprintf(s_szMaxLen, sizeof s_szMaxLen, "-max_len=%d", QOPEK_FUZZ_MAX_LEN);
    static std::vector<char*> s_args;
    s_args.assign(*argv, *argv + *argc);
    s_args.insert(s_args.begin() + 1, s_szMaxLen);
    s_args.push_back(nullptr);
    *argc += 1;
    *argv = s_args.data();
    return 0;
}
