// The few entry points of the BuDDy package's C interface that the library
// uses. The package's own header turns these names into its C++ wrapper
// class when read by a C++ compiler; the library works on the plain node
// numbers, so it declares the C functions itself. Private to boolfn.
#ifndef VYK_BOOLFN_BUDDYC_H
#define VYK_BOOLFN_BUDDYC_H

extern "C" {
typedef void (*bddinthandler)(int);
typedef void (*bddgbchandler)(int, void*);

bddinthandler bdd_error_hook(bddinthandler handler);
bddgbchandler bdd_gbc_hook(bddgbchandler handler);
int bdd_init(int nodesize, int cachesize);
int bdd_isrunning(void);
int bdd_setvarnum(int num);
int bdd_extvarnum(int num);
int bdd_varnum(void);
int bdd_setmaxnodenum(int size);
int bdd_setmaxincrease(int size);
int bdd_getnodenum(void);
int bdd_getallocnum(void);
const char* bdd_errstring(int e);
void bdd_clear_error(void);
void bdd_gbc(void);
int bdd_setcacheratio(int ratio);
// Not in the package's header, but exported: doubles the node table (up to
// the cap) without a collection; negative when the cap is reached.
int bdd_noderesize(int doRehash);

int bdd_true(void);
int bdd_false(void);
int bdd_ithvar(int var);
int bdd_addref(int root);
int bdd_delref(int root);
int bdd_var(int root);
int bdd_low(int root);
int bdd_high(int root);
int bdd_not(int root);
int bdd_and(int l, int r);
int bdd_or(int l, int r);
int bdd_xor(int l, int r);
int bdd_ite(int f, int g, int h);
int bdd_nodecount(int root);
int bdd_anodecount(int* roots, int num);

typedef struct s_bddStat {
    long int produced;
    int nodenum;
    int maxnodenum;
    int freenodes;
    int minfreenodes;
    int varnum;
    int cachesize;
    int gbcnum;
} bddStat;
void bdd_stats(bddStat* stat);

// The package's stack of intermediate results, which its collection marks
// from. The package takes a result's slot before the call computing that
// result returns, so a collection inside the call marks whatever the slot
// held; and it allocates the stack afresh, unset, whenever the number of
// variables changes. The manager clears the new stack (see vykbdd.cpp).
extern int* bddrefstack;
}

#endif
