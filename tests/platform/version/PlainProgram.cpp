// A program without a version block.
int main() { return 0; }
