/* load_modules.c - load_modules MODULE:SYMBOL...: loads each MODULE with
 * dlopen, every reference bound at once (RTLD_NOW), finds SYMBOL in it,
 * and prints the objects the process then holds.  Exits with 1 when a
 * module does not load or lacks its symbol.
 *
 * Written in C and linked with the C library alone (and libdl, where
 * dlopen lives before glibc 2.34), so that a module that leans on anything
 * else, libpthread above all, fails to load here. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <string.h>

static int print_object(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  if (info->dlpi_name != NULL && info->dlpi_name[0] != '\0') printf("  %s\n", info->dlpi_name);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: load_modules MODULE:SYMBOL...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    char path[4096];
    const char* colon = strrchr(argv[i], ':');
    if (colon == NULL || (size_t)(colon - argv[i]) >= sizeof path) {
      fprintf(stderr, "load_modules: %s is not MODULE:SYMBOL\n", argv[i]);
      return 2;
    }
    memcpy(path, argv[i], (size_t)(colon - argv[i]));
    path[colon - argv[i]] = '\0';
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
      printf("%s: does not load: %s\n", path, dlerror());
      status = 1;
      continue;
    }
    if (dlsym(module, colon + 1) == NULL) {
      printf("%s: loads, but has no %s\n", path, colon + 1);
      status = 1;
      continue;
    }
    printf("%s: loads, every reference bound, %s found\n", path, colon + 1);
  }
  printf("objects in the process:\n");
  dl_iterate_phdr(print_object, NULL);
  return status;
}
