// Placeholder until the flow loop lands.
int main() { return 0; }
