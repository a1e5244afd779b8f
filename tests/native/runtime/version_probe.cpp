// Carrier of test version resources; never run.
int main() {
    return 0;
}
