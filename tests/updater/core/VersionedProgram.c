/* A program that only carries a version block. */
int main(void) { return 0; }
