import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

export default defineConfig({
  base: '/',
  plugins: [vue()],
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: { outDir: 'dist', emptyOutDir: true },
  test: {
    include: ['tests/**/*.test.js'],
    environment: 'node',
    // Far from UTC, so a local/UTC mix-up in the report's month rules fails the tests.
    env: { TZ: 'Pacific/Kiritimati' },
  },
})
