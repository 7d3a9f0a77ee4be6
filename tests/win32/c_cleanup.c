/* A C function with a cleanup, compiled with exceptions: its unwinding routine is the
   C language's one, which the runtime test holds to the program's own. */

struct Guard {
    int* mark;
};

static void Release(struct Guard* guard) {
    *guard->mark += 1;
}

void CallWithCleanup(void (*call)(void), int* mark) {
    struct Guard guard __attribute__((cleanup(Release))) = {mark};
    call();
}
