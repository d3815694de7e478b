// The application object of the product. Until the saver itself exists, the program says so.
#include <cstdio>

int main() {
    std::puts("Wavelle: the saver is not built yet.");
    return 0;
}
